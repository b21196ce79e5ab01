/*
 * Listeners are told only of real changes: exchange returns the old state, so setting the same
 * state twice sends one message.
 */
#include "core/bindings/audio/AudioDeviceStatus.h"

namespace core::bindings::audio
{
AudioDeviceStatus& AudioDeviceStatus::shared()
{
    static AudioDeviceStatus status;
    return status;
}

void AudioDeviceStatus::setOpen(bool isNowOpen)
{
    if (open.exchange(isNowOpen) != isNowOpen)
        sendSynchronousChangeMessage();
}
}
