#pragma once

#include <cstdint>

// What the preset store needs from the processor that owns it.
class LibraryHost
{
public:
    virtual ~LibraryHost() = default;

    virtual bool isStandalone() const noexcept = 0;
    virtual float getTempo() const noexcept = 0;
    // The engines pick the new tempo and chaos type up on the next block.
    virtual void setTempo(float bpm) noexcept = 0;
    virtual int32_t getChaosType() const noexcept = 0;
    virtual void setChaosType(int32_t type) noexcept = 0;
    virtual void requestAllNotesOff() noexcept = 0;
    // The current preset's name or folder changed (loaded, renamed, moved).
    virtual void currentPresetChanged() = 0;
};
