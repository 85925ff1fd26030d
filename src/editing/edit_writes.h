// Helpers the editing operations share (not for the windows): the writer
// target of the session, the record a write left in the file, and the
// outcome of a writer turned into what the user is told.
#pragma once

#include <exception>
#include <string>
#include <string_view>

#include "editing/edit_context.h"
#include "editing/record_writers.h"

namespace dz::editing {

WriterTarget TargetOf(Session& s);
// Runs a writer; a write that throws (a card text longer than four
// characters, a value out of range, a bad index) wrote nothing: Failed.
template <class Write>
WriteOutcome Guarded(Write&& write) {
  try {
    return write();
  } catch (const std::exception&) {
    return WriteOutcome{};
  }
}
// Records the outcome of a writer call into `result`: a written record is
// read back from the file the index just selected; a failure or a record
// that is no longer this worker's shows kNotSavedMessage; a punch this
// workstation did not write beeps. Returns true when a record was written.
bool Record(EditContext& ctx, EditResult& result, const WriteOutcome& outcome);
// A refusal the user is told about (ShowOk).
void Tell(EditContext& ctx, EditResult& result, std::string_view message);
// A refusal the window makes without a word: only the reason is kept.
void Silent(EditResult& result, std::string_view reason, EditOutcome outcome = EditOutcome::Refused);
// Runs the month road.
void Reload(EditContext& ctx, EditResult& result, const ShowOptions& options);

}  // namespace dz::editing
