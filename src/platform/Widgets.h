#pragma once
#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QString>
#include <memory>

class QPainter;
class QTextLayout;

// A list box that reports key presses (before the list handles them) and double clicks.
class ListBox : public QListWidget {
  Q_OBJECT
 public:
  explicit ListBox(QWidget* parent = nullptr);
  // The selected index, -1 when none.
  int ListIndex() const;
  void SetListIndex(int index);

 signals:
  void KeyPress(int keyAscii);  // Enter 13, Esc 27, else the character code
  void DblClick();

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
};

// A label that reports double clicks.
class Label : public QLabel {
  Q_OBJECT
 public:
  explicit Label(QWidget* parent = nullptr);

 signals:
  void DblClick();

 protected:
  void mouseDoubleClickEvent(QMouseEvent* event) override;
};

// A caption laid out as the old controls drew theirs: "&" marks the access key, the lines wrap at
// word boundaries to the width given and stand centred in the height where they fit it. The layout
// is kept between paints, since the tick repaints some controls ten times a second.
class WrappedCaption {
 public:
  WrappedCaption();
  ~WrappedCaption();
  // keepOneLineUnlessItFits: a button whose wrapped lines would not fit its height keeps its
  // caption on one line; a check box's caption wraps anyway and shows its first lines.
  void Draw(QPainter& painter, const QRect& area, const QString& caption, const QFont& font,
            Qt::Alignment horizontal, bool underlineKey, bool keepOneLineUnlessItFits);
  // Where the last drawn lines lie.
  QRectF Bounds() const { return bounds_; }

 private:
  void Layout(const QRect& area, const QString& caption, const QFont& font,
              Qt::Alignment horizontal, bool underlineKey, bool keepOneLineUnlessItFits);

  struct Key {
    QString caption;
    QFont font;
    QRect area;
    int flags = -1;
    bool operator==(const Key&) const = default;
  } key_;
  std::unique_ptr<QTextLayout> layout_;
  QRectF bounds_;
};

// A command button or toggle box drawn in the graphical style: its back colour fills it exactly;
// a toggle box draws sunken while its value is 1.
class GraphicalButton : public QPushButton {
  Q_OBJECT
 public:
  explicit GraphicalButton(const QString& caption, QWidget* parent = nullptr);
  QRectF CaptionBounds() const { return caption_.Bounds(); }

 protected:
  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  WrappedCaption caption_;
};

// A check box and an option button whose caption wraps inside the control, as a label's does,
// and whose whole area takes the click.
class CheckBox : public QCheckBox {
  Q_OBJECT
 public:
  explicit CheckBox(QWidget* parent = nullptr) : CheckBox(QString(), parent) {}
  explicit CheckBox(const QString& caption, QWidget* parent = nullptr);
  QRectF CaptionBounds() const { return caption_.Bounds(); }

 protected:
  void paintEvent(QPaintEvent* event) override;
  bool hitButton(const QPoint& pos) const override;

 private:
  WrappedCaption caption_;
};

class OptionButton : public QRadioButton {
  Q_OBJECT
 public:
  explicit OptionButton(QWidget* parent = nullptr) : OptionButton(QString(), parent) {}
  explicit OptionButton(const QString& caption, QWidget* parent = nullptr);
  QRectF CaptionBounds() const { return caption_.Bounds(); }

 protected:
  void paintEvent(QPaintEvent* event) override;
  bool hitButton(const QPoint& pos) const override;

 private:
  WrappedCaption caption_;
};

// The key code of a key press as the old toolkit's KeyPress reported it (Enter 13, Esc 27,
// Backspace 8, otherwise the character), or 0 for keys that type nothing (arrows, function keys,
// Delete).
int KeyAscii(const QKeyEvent* event);
