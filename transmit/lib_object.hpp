#pragma once
// Common root of the worker's string and list classes.
namespace transmit {

class LibObject {
 public:
  virtual ~LibObject() = default;
  virtual int Zero() const { return 0; }
  // A new copy of this object, owned by the caller.
  virtual LibObject* Clone() const = 0;
  // Size in bytes as the 32-bit build counted it.
  virtual int SizeInBytes() const { return 4; }
};

}  // namespace transmit
