#pragma once
#include <QString>

// A scalar of the settings record. It keeps the text it was read as, so that a field nobody
// changed is written back exactly as read, and it is taken as a number wherever it is used.
class SettingValue {
 public:
  SettingValue() = default;
  SettingValue(double number);  // NOLINT(google-explicit-constructor): fields are set like numbers

  // A line kept as read. A text that is not a number is taken as fallback wherever a number is
  // needed.
  static SettingValue FromText(const QString& text, double fallback);

  SettingValue& operator=(double number);
  // Takes the value as number wherever a number is needed; a text it was read as is kept and
  // still written back unchanged.
  void TakeAs(double number);

  double Number() const { return number_; }
  int Int() const;  // Number(), rounded half to even and held inside the int range
  // The written form: the text read, or the number form " 1 ", "-5", " 13172660 ".
  QString Text() const;
  bool IsText() const { return isText_; }

  bool operator==(double number) const { return number_ == number; }

  // The number form of the settings file: a sign position ("-" or a space), the digits, a space.
  static QString NumberForm(double number);
  // The text as a number with surrounding spaces ignored; nullopt-like false when it is none.
  static bool ParseNumber(const QString& text, double* number);

 private:
  double number_ = 0;
  QString text_;
  bool isText_ = false;
};
