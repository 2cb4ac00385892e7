/*
 * Reruns RecomputeCore on each Text1 change, whichever element it was.
 */
#include "calc/engine.h"

#include "calc/core_geometry.h"

namespace ringcore {

Engine::Engine() {
  m_fields.SubscribeChange([this](int) { RecomputeCore(m_fields); });
}

}  // namespace ringcore
