#pragma once
// While alive, the file permissions of this thread are checked even when it runs as root: the
// power to override them (CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH) leaves the effective set and
// comes back when the guard goes. Tests of a read-only folder hold one, so they test the folder
// and not the user they run as. A user without that power needs nothing and changes nothing.
class FilePermissionsChecked {
 public:
  FilePermissionsChecked();
  ~FilePermissionsChecked();
  FilePermissionsChecked(const FilePermissionsChecked&) = delete;
  FilePermissionsChecked& operator=(const FilePermissionsChecked&) = delete;

 private:
  unsigned effective_[2] = {0, 0};
  bool changed_ = false;
};
