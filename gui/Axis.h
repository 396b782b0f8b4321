#pragma once

// The direction a container stacks its children in, or a scroll bar runs along. Widgets that are
// "the same with the axes exchanged" are written once against the main and cross coordinates of
// an axis; the few real differences are explicit branches on the axis.
enum class Axis { Horizontal, Vertical };

constexpr int MainOf(Axis axis, int x, int y) {
    return axis == Axis::Horizontal ? x : y;
}
constexpr int CrossOf(Axis axis, int x, int y) {
    return axis == Axis::Horizontal ? y : x;
}
// Builds (x, y) from a main and a cross component.
constexpr int XFrom(Axis axis, int main, int cross) {
    return axis == Axis::Horizontal ? main : cross;
}
constexpr int YFrom(Axis axis, int main, int cross) {
    return axis == Axis::Horizontal ? cross : main;
}
constexpr Axis Across(Axis axis) {
    return axis == Axis::Horizontal ? Axis::Vertical : Axis::Horizontal;
}
