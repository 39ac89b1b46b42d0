#pragma once
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QString>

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

// A command button or toggle box drawn in the graphical style: its back colour fills it exactly.
class GraphicalButton : public QPushButton {
  Q_OBJECT
 public:
  explicit GraphicalButton(const QString& caption, QWidget* parent = nullptr);

  // The text flags the caption is drawn with (whether it wraps); worked out once per caption,
  // font and size, since the tick repaints the button with a new colour every time.
  int CaptionFlags();

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  struct CaptionLayout {
    QString text;
    QFont font;
    QSize size;
    int flags = 0;
    bool valid = false;
  };
  CaptionLayout caption_;
};

// The key code of a key press as the old toolkit's KeyPress reported it (Enter 13, Esc 27,
// Backspace 8, otherwise the character), or 0 for keys that type nothing (arrows, function keys,
// Delete).
int KeyAscii(const QKeyEvent* event);
