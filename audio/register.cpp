/*
 * Registers the audio manager's type under its name for the platform.
 */
#include "audio/register.h"

#include "audio/audio_manager.h"
#include "platform/component_registry.h"

void registerAudioComponents() {
    platform::registerComponent<AudioManager>("AudioManager");
}
