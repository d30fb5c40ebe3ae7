// The drawing library's value types that the records below ui/ hold (Vector2, Color, Rectangle):
// the library's own when the window is built, plain records of the same layout when it is not,
// so the simulation, the arena and the checker build and run without the window's libraries.
#pragma once

#include <cstddef>

namespace raylib_types {

struct Vector2 {
    float x;
    float y;
};

struct Color {
    unsigned char r;
    unsigned char g;
    unsigned char b;
    unsigned char a;
};

struct Rectangle {
    float x;
    float y;
    float width;
    float height;
};

}  // namespace raylib_types

#ifdef KELVARO_WINDOW
#include <raylib.h>

// A build without the window must hold the same bytes in the same places.
static_assert(sizeof(Vector2) == sizeof(raylib_types::Vector2) && alignof(Vector2) == alignof(raylib_types::Vector2) &&
              offsetof(Vector2, y) == offsetof(raylib_types::Vector2, y));
static_assert(sizeof(Color) == sizeof(raylib_types::Color) && offsetof(Color, g) == offsetof(raylib_types::Color, g) &&
              offsetof(Color, b) == offsetof(raylib_types::Color, b) &&
              offsetof(Color, a) == offsetof(raylib_types::Color, a));
static_assert(sizeof(Rectangle) == sizeof(raylib_types::Rectangle) &&
              offsetof(Rectangle, y) == offsetof(raylib_types::Rectangle, y) &&
              offsetof(Rectangle, width) == offsetof(raylib_types::Rectangle, width) &&
              offsetof(Rectangle, height) == offsetof(raylib_types::Rectangle, height));
#else
using raylib_types::Color;
using raylib_types::Rectangle;
using raylib_types::Vector2;
#endif
