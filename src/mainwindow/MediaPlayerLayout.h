#pragma once

class Form1;

// The main window as a media player under the picture-viewer theme: every control shows but the
// text box, the four panel buttons and "Change Skin"; the A-B button as the A-B loop left it; the
// browser lists in the theme's colour. Both the activation and switching the viewer off end here.
void ShowMediaPlayerLayout(Form1& form, bool abButtonShown);
