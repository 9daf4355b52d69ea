#pragma once

namespace platform {

// The surface that holds a visual component: the component may set its own
// size on it, in pixels.
class ControlHost {
public:
    virtual ~ControlHost() = default;
    virtual void SetControlSize(int width, int height) = 0;
};

} // namespace platform
