// Names for screen readers in words only: a button or a label is told without its letter
// and colon ("変更", not "変更(C)..."; "過去何ヶ月分", not "過去何ヶ月分(B)："), in every
// window and dialog, Qt's own included; and a label read before its input.
#pragma once

class QCoreApplication;

namespace pelnor {

// Names the buttons and labels of each window as it is shown, where nobody named them (an
// event filter on the application, which owns it).
void nameControlsByTheirWords(QCoreApplication& app);

}  // namespace pelnor
