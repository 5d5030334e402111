#pragma once
// The order a depth-first walk of the scenes visits objects in, without walking them: what
// a registry of a few components sorts by to keep the order a scene walk would give.
namespace Engine {

class Transform;

// True when `a` comes before `b` in a depth-first walk (parents before their children).
bool VisitedBefore(const Transform& a, const Transform& b);

}  // namespace Engine
