// A closed combo box's list keeps no current item. Qt tells a screen reader that a list's
// current item has the focus even while the list is hidden, so after a choice the reader
// would find two focused objects: the combo box and its closed list's item. The combo box
// makes its choice current again each time the list opens.
#pragma once

class QCoreApplication;

namespace pelnor {

// An event filter on the application, which owns it.
void clearClosedListsCurrentItem(QCoreApplication& app);

}  // namespace pelnor
