#pragma once

namespace core::bindings::update
{
// The running version: what the about page shows and what the update check compares with.
inline constexpr const char* programVersion = "1.0";
}
