#pragma once
// The per-user folder that holds the named objects shared by the DNC main program and its workers
// (mailslot, report lock, window sockets). It is named by the environment variable VELDO_IPC_DIR;
// the main program creates it with mode 0700.
#include <string>
#include <string_view>

namespace platform {

inline constexpr const char* ipc_dir_variable = "VELDO_IPC_DIR";

// The folder from the environment, or "" when it is not set.
std::string ipc_directory();

// True when `dir` (not followed) is a directory owned by this user and closed to group and others.
bool is_private_directory(const std::string& dir);

// "<folder>/<name>" when the folder is set, exists as a real directory owned by this user and is
// closed to group and others; "" otherwise (every object then counts as missing).
std::string ipc_object_path(std::string_view name);

// True when the object open on `fd` belongs to this process's user.
bool ipc_owned_by_me(int fd);

// True when `path` (not followed) is a socket owned by this user.
bool ipc_socket_owned_by_me(const std::string& path);

// The POSIX name of a named semaphore: "/veldo-<uid>-<hash of the folder>-<name>", so that every
// user and every folder has its own objects.
std::string ipc_semaphore_name(std::string_view name);

// Creates the folder (or takes an existing one of this user) with mode 0700. True on success.
bool ipc_create_directory(const std::string& path);

}  // namespace platform
