#pragma once

// The key codes that the old toolkit's KeyPress events report for the keys that type no
// character of their own.
constexpr int kBackspaceKey = 8;
constexpr int kTabKey = 9;
constexpr int kEnterKey = 13;
constexpr int kEscapeKey = 27;
