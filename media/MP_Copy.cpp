/*
 * Moves the library handle of the given emitter to its first interval with a factor of 1; a null
 * emitter is ignored.
 */
#include "MP_Copy.h"

#include "MP_Emitter.h"
#include "platform/particles/Magic.h"

void MP_Copy::LoadEmitter(MP_Emitter* emitter) {
    if (emitter) Magic_EmitterToInterval1(emitter->GetEmitter(), 1.0f, nullptr);
}
