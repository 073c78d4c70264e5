#pragma once
// Random numbers from the engine's generator (seeded or scripted in tests), for the scene model and the
// mini-games.

// A whole number from min to max, both included (the engine swaps reversed bounds).
int RandomInt(int min, int max);
// A number in min..max from the engine's generator.
float RandomFloat(float min, float max);
