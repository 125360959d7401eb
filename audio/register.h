/*
 * Declares the call that registers the audio component by name.
 */
#pragma once

void registerAudioComponents();
