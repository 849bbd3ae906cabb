/*
 * Checks who owns the point data behind user-defined elements and their handles. One test opens
 * the built Carvex library and looks up the members it must export; the others build elements from
 * short polylines and work on them directly. Copied elements share one buffer, while a handle
 * holds an element with a buffer of its own. The handle test proves this through
 * user_element_buffers(), a running count that it reads relative to its value at the start.
 */
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <string>

#include "platform/host/user_elements.hpp"

namespace {

UserDefData polyline(std::initializer_list<K_POINT> points) {
  UserDefData data;
  for (const K_POINT& p : points) data.points.append(p);
  return data;
}

List<K_POINT> points_of(const UserDefElement& e) {
  List<K_POINT> out(4);
  e.get_points(&out);
  return out;
}

// Compares exactly, without a tolerance, because a cloned element must hold the very same
// coordinates. The counts are compared first, so that get(p) stays within both lists; positions
// run from 1.
bool same_points(const List<K_POINT>& a, const List<K_POINT>& b) {
  if (a.positions() != b.positions()) return false;
  for (uint32_t p = 1; p <= a.positions(); ++p)
    if (a.get(p)->x != b.get(p)->x || a.get(p)->y != b.get(p)->y || a.get(p)->z != b.get(p)->z) return false;
  return true;
}

TEST(HostElementClasses, CarvexExportsTheExtensionMembers) {
  const std::string library = std::string(CARVEX_BINARY_DIR) + "/bin/libCarvex.so";
  // RTLD_NOW resolves the library's undefined functions at once, so a missing one fails here with
  // a dlerror() text and not at a later call. The names looked up are mangled, so a changed
  // parameter type breaks the lookup as surely as a removed member.
  void* carvex = dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(carvex, nullptr) << dlerror();
  for (const char* name :
       {"_ZN9GeoObjectC1Ev", "_ZN9GeoObjectC1ERKS_", "_ZN9GeoObjectaSERKS_",
        "_ZN9GeoObject22project_onto_workplaneEPK11K_WORKPLANE", "_ZN14UserDefElementC1ERKS_",
        "_ZN14UserDefElementaSERKS_", "_ZN9UserDefIDC1Ev", "_ZN9UserDefIDD1Ev", "_ZN9UserDefIDaSERKS_",
        "_ZN9UserDefID3SetEjRK14UserDefElement", "_ZNK9UserDefID11GetClassPtrEv", "_ZNK9UserDefID5GetIDEv",
        "_ZN9UserDefID5SetIDEj"})
    EXPECT_NE(dlsym(carvex, name), nullptr) << name;
  // The library stays loaded: objects it registered at load may run at exit.
}

TEST(HostElementClasses, CopiesShareTheBufferAndGeoObjectAssignmentCopiesNothing) {
  const UserDefData a_data = polyline({{0, 0, 0}, {1, 0, 0}}), b_data = polyline({{0, 0, 2}});
  UserDefElement a(&a_data), b(&b_data);
  UserDefElement copy(a);
  EXPECT_EQ(copy.GetBuffer(), a.GetBuffer());
  EXPECT_EQ(copy.length(), 1.0);  // the copy answers through the host's virtual operations
  const void* own = b.GetBuffer();
  // The cast selects the base class's assignment, which must leave b on its own buffer; the plain
  // assignment below moves b to a's.
  static_cast<GeoObject&>(b) = a;
  EXPECT_EQ(b.GetBuffer(), own);
  b = a;
  EXPECT_EQ(b.GetBuffer(), a.GetBuffer());
}

TEST(HostElementClasses, WorkplaneProjectionGoesThroughThePlaneOfOriginAndNormal) {
  struct Case {
    K_WORKPLANE workplane;
    K_POINT expected_first;
  } cases[] = {
      {{{0, 0, 0.005}, {1, 0, 0}, {0, 0, 1}}, {0.01, 0.02, 0.005}},
      {{{0.004, 0, 0}, {0, 1, 0}, {2, 0, 0}}, {0.004, 0.02, 0.03}},  // the normal need not be unit
  };
  // In the second case the offset along the normal is (0.01 - 0.004) * 2 = 0.012. Divided by the
  // squared length 4 and multiplied by the normal again it gives 0.006, so x lands on 0.004. Only
  // the first point is compared by value; the coplaner check covers the second as well.
  for (const Case& c : cases) {
    const UserDefData data = polyline({{0.01, 0.02, 0.03}, {-0.01, 0.04, -0.02}});
    UserDefElement e(&data);
    ASSERT_EQ(e.project_onto_workplane(&c.workplane), 1);
    const List<K_POINT> p = points_of(e);
    EXPECT_NEAR(p.get(1)->x, c.expected_first.x, 1e-15);
    EXPECT_NEAR(p.get(1)->y, c.expected_first.y, 1e-15);
    EXPECT_NEAR(p.get(1)->z, c.expected_first.z, 1e-15);
    K_PLANE plane;
    plane.origin = c.workplane.origin;
    plane.normal = c.workplane.normal;
    EXPECT_EQ(e.coplaner(&plane), 1);
  }
}

TEST(HostElementClasses, HandlesOwnOneElementEach) {
  const int before = user_element_buffers();
  const UserDefData first = polyline({{0, 0, 0}, {0.01, 0, 0}}), second = polyline({{0, 0, 0}, {0, 0.02, 0}});
  UserDefElement e1(&first), e2(&second);
  {
    UserDefID none;
    EXPECT_EQ(none.GetID(), 0u);
    EXPECT_EQ(none.GetClassPtr(), nullptr);
    UserDefID a, b;
    a.Set(7, e1);
    b.Set(9, e2);
    ASSERT_NE(a.GetClassPtr(), nullptr);
    EXPECT_NE(a.GetClassPtr(), &e1);
    EXPECT_NE(a.GetClassPtr()->GetBuffer(), e1.GetBuffer());  // its own copy of the data
    EXPECT_TRUE(same_points(points_of(*a.GetClassPtr()), points_of(e1)));
    // Two buffers belong to e1 and e2 and two to the handles a and b; the empty handle adds none.
    EXPECT_EQ(user_element_buffers(), before + 4);

    b = a;  // b releases its element and owns a clone of a's
    EXPECT_EQ(b.GetID(), 7u);
    ASSERT_NE(b.GetClassPtr(), nullptr);
    EXPECT_NE(b.GetClassPtr(), a.GetClassPtr());
    EXPECT_TRUE(same_points(points_of(*b.GetClassPtr()), points_of(e1)));
    EXPECT_EQ(user_element_buffers(), before + 4);

    UserDefElement* own = a.GetClassPtr();
    a = a;
    EXPECT_EQ(a.GetClassPtr(), own);
    // The source is the element the handle already holds, so its data must be copied before that
    // element is released. The unchanged count shows that the old one does go.
    a.Set(8, *a.GetClassPtr());  // setting a handle from its own element
    EXPECT_TRUE(same_points(points_of(*a.GetClassPtr()), points_of(e1)));
    EXPECT_EQ(user_element_buffers(), before + 4);
    a.SetID(11);
    EXPECT_EQ(a.GetID(), 11u);

    UserDefID c(b);
    EXPECT_NE(c.GetClassPtr(), b.GetClassPtr());
    EXPECT_EQ(user_element_buffers(), before + 5);
  }
  EXPECT_EQ(user_element_buffers(), before + 2);  // every handle released its element
}

}  // namespace
