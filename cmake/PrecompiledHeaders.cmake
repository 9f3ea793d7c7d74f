# Heavy headers that rarely change, parsed once per build instead of once per source file.
# Only outside headers: a project header in a precompiled set would rebuild every file on
# each edit. A precompiled header is only reused by targets compiled with the same flags
# (Qt adds -fPIC, so the Qt targets keep their own), and only by files that define every
# macro the target defined when it made the header; CMake's -Winvalid-pch reports a
# mismatch. CMAKE_DISABLE_PRECOMPILE_HEADERS=ON turns them off, e.g. to check that every file
# includes what it uses.
set(MEVO_PCH_CORE
  <algorithm> <array> <atomic> <chrono> <cstdint> <cstdlib> <filesystem> <fstream> <functional>
  <limits> <map> <memory> <mutex> <optional> <set> <stdexcept> <string> <string_view>
  <system_error> <thread> <utility> <vector>
  <nlohmann/json.hpp>)
# The network layer's own, for the targets whose files mostly reach Asio.
set(MEVO_PCH_ASIO
  <asio/io_context.hpp> <asio/ip/tcp.hpp> <asio/post.hpp> <asio/steady_timer.hpp> <asio/strand.hpp>)
set(MEVO_PCH_TEST ${MEVO_PCH_CORE} <gtest/gtest.h> <gmock/gmock.h>)
set(MEVO_PCH_QT <QApplication> <QGuiApplication> <QMainWindow> <QObject> <QScreen> <QWidget>)
