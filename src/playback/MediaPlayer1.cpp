#include "playback/MediaPlayer1.h"

MediaPlayer1::MediaPlayer1(MediaEngine* engine, QWidget* parent) : QWidget(parent), engine_(engine) {}
