#pragma once

// True when the Wayland compositor named by the environment draws the frames of its clients'
// windows itself (it offers xdg-decoration). Asked over a connection of its own, closed again.
bool WaylandCompositorDrawsFrames();

// On a Wayland compositor that draws frames itself, Qt is told to draw none of its own: Qt's
// frames need its OpenGL buffer integration, which would load the OpenGL driver into the program
// at the first window even where the video is drawn in software. Elsewhere it does nothing.
// Called before the first window shows.
void LeaveFramesToTheCompositor();
