// Helpers of the suites that drive FilmPress's window: its controls by name,
// the movie's header words, and waiting for a run of "Make" to end.
#pragma once

#include "movie/film_press_dialog.h"

#include <QPoint>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <string>

namespace movietest {

template <typename T>
T* Control(movie::CFilmPressDlg& dialog, const char* name) {
  T* widget = dialog.findChild<T*>(name);
  EXPECT_NE(widget, nullptr) << name;
  return widget;
}

inline uint32_t U32At(const std::string& b, size_t at) { return movie::GetU32(reinterpret_cast<const uint8_t*>(b.data()) + at); }

// Waits for the run started by "Make" to end, the window thread running.
inline bool WaitForRun(movie::CFilmPressDlg& dialog, QSignalSpy& finished, int seconds = 120) {
  return QTest::qWaitFor([&] { return finished.count() > 0 && !dialog.IsBusy(); }, seconds * 1000);
}

// A point on a check box's own box (its row may be wider than its text).
inline QPoint BoxPoint(QWidget* box) { return QPoint(6, box->height() / 2); }

}  // namespace movietest
