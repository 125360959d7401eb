/*
 * Declares the function that registers the net component.
 */
#pragma once

void registerNetComponents();
