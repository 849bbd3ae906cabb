#pragma once
// The buffer in which the engine formats its status and error lines (at most 254 characters and
// the terminator) before it hands them to the frame.
inline constexpr int kez_message_buffer_size = 255;
inline char kez_message_buffer[kez_message_buffer_size] = {};
