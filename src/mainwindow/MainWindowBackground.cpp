/*
 * Forwards background requests to the main window: picture calls act on its Image1, while colour,
 * loading and showing act on the window itself.
 */
#include "mainwindow/MainWindowBackground.h"

#include "mainwindow/Form1.h"
#include "platform/Controls.h"
#include "platform/PictureBox.h"

void MainWindowBackground::SetStretch(bool on) { form_.Image1->SetStretch(on); }
void MainWindowBackground::SetWidth(double twips) { form_.Image1->SetWidth(twips); }
// The leading :: selects the free function; without it the name would find this class's own
// one-argument member.
void MainWindowBackground::SetVisible(bool visible) { ::SetVisible(form_.Image1, visible); }
void MainWindowBackground::SetBackColor(long packed) { ::SetBackColor(form_.Widget(), packed); }
bool MainWindowBackground::LoadPicture(const QString& path) {
  return form_.Image1->LoadPicture(path);
}
void MainWindowBackground::CentrePicture() { form_.CentreSkinPicture(); }
void MainWindowBackground::PlaceAtTopLeft() {
  form_.Image1->SetTop(0);
  form_.Image1->SetLeft(0);
}
bool MainWindowBackground::IsLoaded() const { return form_.IsLoaded(); }
void MainWindowBackground::Show() { form_.Show(); }
void MainWindowBackground::Repaint() {
  // The widget may be null, and then there is nothing to repaint.
  if (form_.Widget()) form_.Widget()->update();
}
