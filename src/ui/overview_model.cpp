/*
 * Serves the overview's formatted lines to a table view straight from a vector, with one line per
 * row and no child rows. Batches arrive through append, which tells views of the rows added at the
 * end, and clear resets the whole model. rowOf searches by bisection, so the lines must keep
 * ascending device ID order as they are appended.
 */
#include "ui/overview_model.h"

#include <QBrush>
#include <QFont>
#include <algorithm>

namespace pelnor {

int OverviewModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(lines_.size());
}

int OverviewModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : kOverviewColumnCount;
}

QVariant OverviewModel::data(const QModelIndex& index, int role) const {
  // An index at or past the end gives an empty value instead of reading past the vector.
  if (!index.isValid() || index.row() >= rowCount()) return {};
  const OverviewLine& l = line(index.row());
  const auto column = static_cast<OverviewColumn>(index.column());
  switch (role) {
    case Qt::DisplayRole:
      return l.cell(column).toString();
    case Qt::TextAlignmentRole:
      return QVariant::fromValue(Qt::AlignVCenter | (isNumberColumn(column) ? Qt::AlignRight : Qt::AlignLeft));
    case Qt::ForegroundRole:
      // Only the Marks column takes a colour and a bold face, and only when the line carries a
      // valid colour; other cells keep the view's defaults.
      if (column == OverviewColumn::Marks && l.marksColor.isValid()) return QBrush(l.marksColor);
      return {};
    case Qt::FontRole:
      if (column == OverviewColumn::Marks && l.marksColor.isValid()) {
        QFont bold;
        bold.setBold(true);
        return bold;
      }
      return {};
    case kSortRole:
      return l.sortKey(column);
    // One text holds both the device ID and the customer name, separated by a newline, so a filter
    // on this role can match either.
    case kFilterRole: {
      QString text = l.cell(OverviewColumn::DeviceId).toString();
      text += QLatin1Char('\n');
      text += l.cell(OverviewColumn::CustomerName);
      return text;
    }
    default:
      return {};
  }
}

QVariant OverviewModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || section < 0 || section >= kOverviewColumnCount) return {};
  if (role == Qt::DisplayRole) return QString::fromUtf8(overviewHeading(static_cast<OverviewColumn>(section)));
  // A first click on a heading sorts upwards, whatever the style's habit.
  if (role == Qt::InitialSortOrderRole) return Qt::AscendingOrder;
  return {};
}

void OverviewModel::clear() {
  beginResetModel();
  lines_.clear();
  lines_.shrink_to_fit();
  endResetModel();
}

void OverviewModel::reserve(int rows) { lines_.reserve(static_cast<std::size_t>(rows)); }

void OverviewModel::append(std::vector<OverviewLine> lines) {
  if (lines.empty()) return;
  const int first = rowCount();
  // The new rows run from the current count up to one before the count plus the batch size: with
  // 10 rows and a batch of 3 they are rows 10 to 12.
  beginInsertRows({}, first, first + static_cast<int>(lines.size()) - 1);
  std::move(lines.begin(), lines.end(), std::back_inserter(lines_));
  endInsertRows();
}

int OverviewModel::rowOf(int32_t deviceId) const {
  // The rows come in ID order.
  auto it = std::lower_bound(lines_.begin(), lines_.end(), deviceId,
                             [](const OverviewLine& l, int32_t id) { return l.row.deviceId < id; });
  // A missing ID leaves the search at the next larger ID or at the end, and both give -1.
  return it != lines_.end() && it->row.deviceId == deviceId ? static_cast<int>(it - lines_.begin()) : -1;
}

}  // namespace pelnor
