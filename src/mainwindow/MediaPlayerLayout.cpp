/*
 * Shows all controls, then hides the exceptions, so the result does not depend on what was visible
 * before. Command14 comes after the loop, which would otherwise override abButtonShown.
 */
#include "mainwindow/MediaPlayerLayout.h"

#include <QLineEdit>
#include <QPushButton>

#include "mainwindow/Form1.h"
#include "platform/BrowserLists.h"
#include "platform/Controls.h"

void ShowMediaPlayerLayout(Form1& form, bool abButtonShown) {
  for (QWidget* c : form.EveryControl()) SetVisible(c, true);
  for (QWidget* c : QList<QWidget*>{form.Text1, form.Command3, form.Command4, form.Command5,
                                    form.Command8, form.Command2})
    SetVisible(c, false);
  SetVisible(form.Command14, abButtonShown);
  for (QWidget* list : QList<QWidget*>{form.Drive1, form.File1, form.Dir1})
    SetBackColor(list, RGB(250, 150, 150));
}
