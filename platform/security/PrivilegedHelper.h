#pragma once
// The privileged helper: the application's own executable started again, through the
// escalation command (pkexec), with kPrivilegedHelperArgument. Its standard input is a socket
// shared with the application (HelperProtocol.h). It does one thing, for one list:
//
// - Its first frame from the application is the list the user reviewed (the records of the
//   ticked entries) with the application's pid. The helper accepts it only from the process
//   that made the socket (its peer credentials) when that process is its parent or its
//   parent's parent; anything else ends it at once.
// - It then removes an entry of that list when asked, each at most once, beneath its recorded
//   parent without following a link (removeRecordedEntry), and answers the outcome. A record
//   that is not on the list, or asked for a second time, is refused; so is every other request.
//   It runs no program.
// - It ends when every entry of the list was asked for, when the application closes the socket,
//   and as soon as the application dies, even in the middle of a removal (it watches a pidfd of
//   it): a copy of the socket that another process holds serves nothing after that.
//
// It also makes itself not dumpable, like the application does before starting it, so that no
// process of the user can trace it or take its descriptors.

#include <optional>

namespace platform {

/// The argument that starts an executable as the privileged helper.
inline constexpr const char* kPrivilegedHelperArgument = "--uninstaller-privileged-helper";

/// Runs the helper when `argv` is "<program> --uninstaller-privileged-helper" and answers its
/// exit code; nullopt otherwise. The main function of every executable that removes entries
/// with privileges calls it first:
///     if (auto code = platform::runPrivilegedHelperIfRequested(argc, argv)) return *code;
std::optional<int> runPrivilegedHelperIfRequested(int argc, char** argv);

namespace detail {
/// The helper's loop on `channel` (socket for requests and replies); answers the exit code: 0
/// after its list or when the application is done, 2 when the channel or the list was not the
/// application's.
int runPrivilegedHelper(int channel);
}  // namespace detail

}  // namespace platform
