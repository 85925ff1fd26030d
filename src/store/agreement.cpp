#include "store/agreement.h"

namespace dz {

std::span<const uint8_t> Agreement::ReportProperties(int code) const {
  constexpr size_t kRecord = 27;
  if (code < 1 || code > 81) code = 1;
  size_t off = 0;
  if (code <= 50) off = kRecord * size_t(code - 1);
  else if (code <= 70) off = 1489 + kRecord * size_t(code - 51);
  else off = 2195 + kRecord * size_t(code - 71);
  CheckRange(X.bytes.size(), off, kRecord);
  return X.view().subspan(off, kRecord);
}

}  // namespace dz
