/// @file
/// The surface that holds the control.
#pragma once

namespace platform {

/// The surface that holds a visual component: the component may set its own
/// size on it, in pixels.
///
/// A program that shows the control implements it and passes it to the
/// toc::ZemTOCSock constructor; one that does not show it passes none.
class ControlHost {
public:
    /// Nothing to release: the component never owns its host.
    virtual ~ControlHost() = default;
    /// The component sets its size: when it is created and whenever
    /// toc::ZemTOCSock::UserControl_Resize is called.
    /// @param width The width in pixels.
    /// @param height The height in pixels.
    virtual void SetControlSize(int width, int height) = 0;
};

} // namespace platform
