/*
 * Keeps a number beside the text it was read from: calculations use number_, while Text() returns
 * the text unchanged. FromText fills both, assignment drops the text, and TakeAs replaces the
 * number alone. NumberForm and ParseNumber convert between the two.
 */
#include "app/SettingValue.h"

#include <climits>
#include <cmath>

SettingValue::SettingValue(double number) : number_(number) {}

SettingValue SettingValue::FromText(const QString& text, double fallback) {
  SettingValue v;
  v.text_ = text;
  v.isText_ = true;
  double parsed = 0;
  v.number_ = ParseNumber(text, &parsed) ? parsed : fallback;
  return v;
}

SettingValue& SettingValue::operator=(double number) {
  number_ = number;
  text_.clear();
  isText_ = false;
  return *this;
}

void SettingValue::TakeAs(double number) { number_ = number; }

int SettingValue::Int() const {
  if (!std::isfinite(number_)) return 0;
  // 2.5 gives 2 and 3.5 gives 4.
  const double r = std::nearbyint(number_);  // default rounding mode: half to even
  // Limited before the cast, since converting a double outside the int range is undefined.
  if (r >= static_cast<double>(INT_MAX)) return INT_MAX;
  if (r <= static_cast<double>(INT_MIN)) return INT_MIN;
  return static_cast<int>(r);
}

QString SettingValue::Text() const { return isText_ ? text_ : NumberForm(number_); }

QString SettingValue::NumberForm(double number) {
  QString digits;
  // Whole numbers below 1e15 are written with all their digits: -5 gives "-5 ".
  if (number == std::floor(number) && std::fabs(number) < 1e15) {
    digits = QString::number(static_cast<qint64>(std::fabs(number)));
  } else {
    digits = QString::number(std::fabs(number), 'g', 15);
  }
  return (number < 0 ? QStringLiteral("-") : QStringLiteral(" ")) + digits + QLatin1Char(' ');
}

bool SettingValue::ParseNumber(const QString& text, double* number) {
  bool ok = false;
  const double v = text.trimmed().toDouble(&ok);
  if (!ok || !std::isfinite(v)) return false;
  *number = v;
  return true;
}
