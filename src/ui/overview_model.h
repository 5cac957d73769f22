// The device overview's rows for a table view: the lines as they were formatted, served
// as they are; rows arrive in batches while they are being built.
#pragma once

#include <QAbstractTableModel>
#include <vector>

#include "views/overview_lines.h"

namespace pelnor {

class OverviewModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  // What the proxy sorts and filters by.
  static constexpr int kSortRole = Qt::UserRole + 1;
  static constexpr int kFilterRole = Qt::UserRole + 2;  // the ID and the name, for the filter box

  using QAbstractTableModel::QAbstractTableModel;

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

  // Drops every row.
  void clear();
  // Room for the rows to come, so that growing never holds them twice.
  void reserve(int rows);
  void append(std::vector<OverviewLine> lines);
  const OverviewLine& line(int row) const { return lines_[static_cast<std::size_t>(row)]; }
  // The row of a device, or -1.
  int rowOf(int32_t deviceId) const;

 private:
  std::vector<OverviewLine> lines_;
};

}  // namespace pelnor
