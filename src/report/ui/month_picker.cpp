/*
 * Offers four month choices, built once from the session's today date, as radio buttons in a
 * button group whose ids are the choice indexes, with the second choice preselected.
 * ShowMonthPicker hides the remember box and back button, clears chosen_, runs the dialog modally
 * and returns whether the select button stored a month through ChooseMonth. Ending the dialog by
 * accept or reject passes through done, which then calls enableMainWindow when it is set.
 */
#include "report/ui/month_picker.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "widgets/accessible.h"
#include "widgets/modal_hooks.h"
#include "widgets/slot_guard.h"

namespace dz {

Tform_get_month_year::Tform_get_month_year(Session& session, QWidget* parent)
    : QDialog(parent), session_(session), choices_(RelativeMonthChoices(session.Today().Today())) {
  setObjectName("form_get_month_year");
  setWindowTitle("בחירת חודש");
  setLayoutDirection(Qt::RightToLeft);
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

  auto* layout = new QVBoxLayout(this);
  AdvOfficeRadioGroupMonthYear = new QGroupBox(this);
  AdvOfficeRadioGroupMonthYear->setObjectName("AdvOfficeRadioGroupMonthYear");
  auto* radios = new QVBoxLayout(AdvOfficeRadioGroupMonthYear);
  group_ = new QButtonGroup(this);
  for (int i = 0; i < 4; ++i) {
    auto* b = new QRadioButton(QString::fromStdString(choices_[size_t(i)].text), AdvOfficeRadioGroupMonthYear);
    b->setObjectName(QString("monthChoice%1").arg(i));
    // The button id equals the index into choices_, so checkedId in ItemIndex maps straight to a
    // choice.
    group_->addButton(b, i);
    radios->addWidget(b);
    monthChoice[size_t(i)] = b;
  }
  // With nothing changed by the user, ItemIndex returns 1 and selecting shows choices_[1].
  monthChoice[1]->setChecked(true);
  layout->addWidget(AdvOfficeRadioGroupMonthYear);

  cbRememberMonth = new QCheckBox("זכור בחירת חודש+שנה ", this);
  cbRememberMonth->setObjectName("cbRememberMonth");
  layout->addWidget(cbRememberMonth);

  auto* buttons = new QHBoxLayout;
  btn_select = new QPushButton("בחר", this);
  btn_select->setObjectName("btn_select");
  btn_select->setDefault(true);
  btnBack = new QPushButton("&חזור", this);
  btnBack->setObjectName("btnBack");
  buttons->addStretch(1);
  buttons->addWidget(btn_select);
  buttons->addWidget(btnBack);
  buttons->addStretch(1);
  layout->addLayout(buttons);
  setMinimumWidth(240);
  btn_select->setToolTip("הצגת החודש המסומן");
  btnBack->setToolTip("חזרה ללא בחירת חודש");
  AdvOfficeRadioGroupMonthYear->setAccessibleName("בחירת חודש");
  NameControls(*this);

  connect(btn_select, &QPushButton::clicked, this, Guarded([this] { btn_selectClick(); }));
  connect(btnBack, &QPushButton::clicked, this, &Tform_get_month_year::btnBackClick);
}

bool Tform_get_month_year::ShowMonthPicker() {
  // Reset on each show, so a checked state from an earlier run never carries over.
  cbRememberMonth->setChecked(false);
  cbRememberMonth->hide();
  btnBack->hide();
  // Cleared before the modal loop so a run ended by closing or the back button returns false.
  chosen_ = false;
  ModalHooks::Exec(*this);
  return chosen_;
}

void Tform_get_month_year::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // The arrow keys move between the months at once (the picker takes the
  // keyboard from the login window behind it).
  activateWindow();
  if (QAbstractButton* checked = group_->checkedButton()) checked->setFocus();
}

void Tform_get_month_year::btn_selectClick() {
  int index = ItemIndex();
  // checkedId gives -1 when no button is checked; any index outside 0..3 falls back to
  // choices_[2].
  const MonthChoice& choice = choices_[size_t(index >= 0 && index < 4 ? index : 2)];
  ChooseMonth(session_, choice.month, choice.year);
  chosen_ = true;
  accept();
}

void Tform_get_month_year::btnBackClick() { reject(); }

void Tform_get_month_year::done(int r) {
  QDialog::done(r);
  // Runs after the base has set the result and hidden the dialog, for every way the dialog ends.
  if (enableMainWindow) enableMainWindow();
}

}  // namespace dz
