#pragma once

class QComboBox;

namespace wendrel {

class ResultListModel;

// Has the model fetch the icons of the rows the list shows whenever it draws them: the closed
// list's current row, and the open list's rows on screen; rows never drawn are never fetched.
void fetchIconsOfShownRows(QComboBox& list, ResultListModel& model);

}  // namespace wendrel
