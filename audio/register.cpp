/*
 * Ties the name "AudioManager" to its component class in the registry.
 */
#include "audio/register.h"

#include "audio/audio_manager.h"
#include "platform/engine/component_registry.h"

void registerAudioComponents() {
    platform::registerComponent<AudioManager>("AudioManager");
}
