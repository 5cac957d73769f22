// "料金設定": the tariff of the device shown (its contract kind and unit prices, or none)
// and the rates every customer of the utility pays alike (燃料費調整単価 per month,
// 再エネ賦課金単価 per levy year), from which the window estimates the bills.
#pragma once

#include <QDialog>
#include <optional>

#include "data/tariff.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;

namespace pelnor {

class RateTable;

class CTariffDialog : public QDialog {
  Q_OBJECT

 public:
  // device: the device shown and its name (nothing: only the common rates can be edited).
  CTariffDialog(std::optional<int32_t> device, const QString& deviceName,
                const std::optional<DeviceTariff>& tariff, const UtilityRates& rates,
                QWidget* parent = nullptr);

  // As entered (after OK): the device's tariff (nothing: none) and the common rates.
  const std::optional<DeviceTariff>& tariff() const { return tariff_; }
  const UtilityRates& rates() const { return rates_; }

  QCheckBox& useTariff() const { return *useTariff_; }
  QComboBox& kind() const { return *kind_; }
  QLineEdit& field(const char* objectName) const;
  RateTable& fuelTable() const { return *fuel_; }
  RateTable& levyTable() const { return *levy_; }

  void accept() override;

 private:
  void updateEnabled();
  // Refuses with a message naming the field and puts the focus on it.
  void refuse(QWidget* field, const QString& message);
  bool readTariff(DeviceTariff& tariff);
  bool readRates(UtilityRates& rates);

  std::optional<DeviceTariff> tariff_;
  UtilityRates rates_;
  QGroupBox* deviceBox_;
  QCheckBox* useTariff_;
  QComboBox* kind_;
  QLineEdit* contractKw_;
  QLineEdit* basicRate_;
  QLineEdit* powerFactor_;
  QLineEdit* energyRate_;
  QLineEdit* summerRate_;
  RateTable* fuel_;
  RateTable* levy_;
};

}  // namespace pelnor
