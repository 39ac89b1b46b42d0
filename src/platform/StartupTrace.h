#pragma once

class QWidget;

// With QUARVELINE_TRACE_STARTUP set, start-up milestones go to standard error as
// "quarveline-trace <milestone> <wall clock in ns>", each once, for the start-up benchmark, which
// takes the time of the exec itself.
void TraceStartup(const char* milestone);
// Traces `milestone` when `widget` has painted for the first time.
void TraceFirstPaint(QWidget* widget, const char* milestone);
