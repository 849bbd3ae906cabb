#pragma once
// Element types that extensions define: the abstract GeoObject, its concrete UserDefElement whose
// behaviour the host implements over the element's data buffer, and UserDefID, the handle that
// owns one element. The inline members marked `extension_member` belong to the extension: every
// library that includes this header carries them, and the extension exports them. The host
// defines the rest, the classes' key functions among them, so their virtual tables live with
// the host; only the order of the virtual slots is fixed.
#include <cstdint>

#include "platform/host/list.hpp"
#include "platform/host/host_export.hpp"
#include "platform/host/host_records.hpp"

#define extension_member __attribute__((visibility("default"), used))

struct K_PLANE {
  K_POINT origin{0, 0, 0};
  K_POINT normal{0, 0, 1};
};

class HOSTAPI GeoObject {
 public:
  extension_member GeoObject() {}
  extension_member GeoObject(const GeoObject&) {}
  // Copies nothing: the element's data is the derived class's.
  extension_member GeoObject& operator=(const GeoObject&) { return *this; }

  virtual void DebugOutput(const char* text) const = 0;
  virtual int16_t bbox(K_POINT* min, K_POINT* max) const = 0;
  virtual int16_t coplaner(const K_WORKPLANE* workplane) const = 0;
  virtual int16_t coplaner(const K_PLANE* plane) const = 0;
  virtual int16_t frenet_frame(double t, K_POINT frame[3]) const = 0;
  virtual int16_t get_points(List<K_POINT>* out) const = 0;
  virtual int16_t get_start_end_point(K_POINT* start, K_POINT* end) const = 0;
  virtual int16_t get_virtual_parametric_point(double t, K_POINT* out) const = 0;
  virtual double length() const = 0;
  virtual int16_t matst_transform(const double matrix[12]) = 0;
  virtual int16_t mat_transform(const double matrix[12]) = 0;
  virtual int16_t plane(K_PLANE* out) const = 0;
  virtual int16_t point_derivatives(double t, K_POINT derivatives[2]) const = 0;
  virtual int16_t project_onto_plane(const K_PLANE* plane) = 0;
  // The plane of the workplane's origin and normal, handed to project_onto_plane.
  extension_member virtual int16_t project_onto_workplane(const K_WORKPLANE* workplane) {
    K_PLANE through;
    through.origin = workplane->origin;
    through.normal = workplane->normal;
    return project_onto_plane(&through);
  }
  virtual int16_t project_point_onto(const K_POINT* point, K_POINT* out) const = 0;
  virtual int16_t project_point_on(const K_POINT* point, double* t) const = 0;
  virtual int16_t reverse() = 0;
  virtual int16_t validate() const = 0;
  virtual int16_t SaveToStruct(void* out) const;

 protected:
  ~GeoObject() = default;
};

class HOSTAPI UserDefElement : public GeoObject {
 public:
  // The host's: an element over a copy of `buffer` (a UserDefData, or none).
  explicit UserDefElement(const void* buffer = nullptr);
  // The copy shares the source's buffer (the source keeps owning it).
  extension_member UserDefElement(const UserDefElement& other) : GeoObject(other), buffer_(other.buffer_) {}
  extension_member UserDefElement& operator=(const UserDefElement& other) {
    GeoObject::operator=(other);
    buffer_ = other.buffer_;
    return *this;
  }
  ~UserDefElement();

  void DebugOutput(const char* text) const override;
  int16_t bbox(K_POINT* min, K_POINT* max) const override;
  int16_t coplaner(const K_WORKPLANE* workplane) const override;
  int16_t coplaner(const K_PLANE* plane) const override;
  int16_t frenet_frame(double t, K_POINT frame[3]) const override;
  int16_t get_points(List<K_POINT>* out) const override;
  int16_t get_start_end_point(K_POINT* start, K_POINT* end) const override;
  int16_t get_virtual_parametric_point(double t, K_POINT* out) const override;
  double length() const override;
  int16_t matst_transform(const double matrix[12]) override;
  int16_t mat_transform(const double matrix[12]) override;
  int16_t plane(K_PLANE* out) const override;
  int16_t point_derivatives(double t, K_POINT derivatives[2]) const override;
  int16_t project_onto_plane(const K_PLANE* plane) override;
  int16_t project_point_onto(const K_POINT* point, K_POINT* out) const override;
  int16_t project_point_on(const K_POINT* point, double* t) const override;
  int16_t reverse() override;
  int16_t validate() const override;
  int16_t SaveToStruct(void* out) const override;
  virtual UserDefElement* Clone() const;
  virtual int16_t Reset();
  virtual int16_t CopyToBuffer(void* out) const;
  virtual int16_t IsSupported(int feature) const;

  // The element's data takes a copy of `buffer`'s.
  void SetBuffer(const void* buffer);
  const void* GetBuffer() const { return buffer_; }

 private:
  void* buffer_ = nullptr;
};

// The data behind the stand-in host's elements: a polyline.
struct UserDefData {
  List<K_POINT> points{8};
};

// The handle of one element, which it owns.
class HOSTAPI UserDefID {
 public:
  extension_member UserDefID() : id_(0), element_(nullptr) {}
  // A copy owns a clone, never the source's element.
  UserDefID(const UserDefID& other) : UserDefID() { *this = other; }
  extension_member ~UserDefID() { release(); }
  // Releases the own element and owns a clone of the source's, as Set makes it; assigning a
  // handle to itself changes nothing.
  extension_member UserDefID& operator=(const UserDefID& other) {
    if (&other == this) return *this;
    release();
    id_ = other.id_;
    if (other.element_) Set(other.id_, *other.element_);
    return *this;
  }
  // Owns a clone of `element` with its buffer (the element it owned before is released).
  extension_member void Set(uint32_t id, const UserDefElement& element) {
    UserDefElement* clone = element.Clone();  // before the release: `element` may be the own one
    if (clone) clone->SetBuffer(element.GetBuffer());
    release();
    id_ = id;
    element_ = clone;
  }
  extension_member UserDefElement* GetClassPtr() const { return element_; }
  extension_member uint32_t GetID() const { return id_; }
  extension_member void SetID(uint32_t id) { id_ = id; }

 private:
  void release() {
    if (!element_) return;
    element_->~UserDefElement();  // the host's destructor, then the memory
    ::operator delete(element_);
    element_ = nullptr;
  }

  uint32_t id_;
  UserDefElement* element_;
};

// Buffers the host's elements own now (for tests).
HOSTAPI int user_element_buffers();
