/*
 * Pins down the numeric conventions of the geometry helpers. Scalars are narrowed to float before
 * they are rounded or divided, rectangles leave out their maximum edges, and concatenated
 * transforms apply from left to right.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Platform/UI/Geometry.h"

using namespace ui;

TEST(Geometry, SingleRoundingHalvesAwayFromZero) {
  struct Case {
    // 2.49999999 gives 3 because the nearest float is exactly 2.5, which then rounds away from
    // zero; 1.4999 is still below 1.5 as a float and gives 1.
    double in, out;
  } cases[] = {{0.5, 1}, {1.5, 2}, {2.5, 3}, {-0.5, -1}, {-2.5, -3}, {1.49, 1}, {1.4999, 1}, {2.49999999, 3}, {6.9, 7}};
  for (auto c : cases) EXPECT_EQ(roundSingle(c.in), c.out) << c.in;
  EXPECT_EQ(roundedRect(0.5, 1.5, 2.5, -0.5), (Rect{1, 2, 3, -1}));
}

TEST(Geometry, SingleCeilAndFloorNarrowFirst) {
  EXPECT_EQ(ceilSingle(17.9), 18);
  EXPECT_EQ(ceilSingle(16.000000001), 16);  // the excess is below float precision
  EXPECT_EQ(floorSingle(5.99999999), 6);
  EXPECT_EQ(truncSingle(-2.7), -2);
  EXPECT_EQ(divideSingle(218, 255), static_cast<double>(218.0f / 255.0f));
}

TEST(Geometry, RectOperations) {
  Rect a{0, 0, 10, 10}, b{5, 5, 10, 10};
  EXPECT_EQ(a.intersection(b), (Rect{5, 5, 5, 5}));
  EXPECT_EQ(a.unionWith(b), (Rect{0, 0, 15, 15}));
  EXPECT_TRUE(a.intersection(Rect{20, 20, 1, 1}).isNull());
  EXPECT_TRUE(a.contains(Point{0, 0}));
  EXPECT_FALSE(a.contains(Point{10, 5}));  // maximum edge is outside
  EXPECT_EQ((Rect{0, 0, 10, -4}).standardized(), (Rect{0, -4, 10, 4}));
  EXPECT_EQ((EdgeInsets{-10, -20, -10, -20}).inset(Rect{0, 0, 46, 32}), (Rect{-20, -10, 86, 52}));
}

TEST(Geometry, TransformsComposeAndInvert) {
  auto r = AffineTransform::rotation(M_PI / 2);
  Point p = r.apply(Point{1, 0});
  EXPECT_NEAR(p.x, 0, 1e-12);
  EXPECT_NEAR(p.y, 1, 1e-12);
  // The receiver of concat acts first: (1, 1) scales to (2, 3), then moves to (7, 10). The other
  // order would give (12, 24).
  auto t = AffineTransform::scale(2, 3).concat(AffineTransform::translation(5, 7));
  Point q = t.apply(Point{1, 1});
  EXPECT_EQ(q, (Point{7, 10}));
  Point back = t.inverted().apply(q);
  EXPECT_NEAR(back.x, 1, 1e-12);
  EXPECT_NEAR(back.y, 1, 1e-12);
  Rect box = AffineTransform::rotation(M_PI / 4).apply(Rect{-1, -1, 2, 2});
  EXPECT_NEAR(box.width(), 2 * std::sqrt(2.0), 1e-9);
}
