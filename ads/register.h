/*
 * Declares the ads registration, which startup calls before instantiating the prefabs.
 */
#pragma once

void registerAdsComponents();
