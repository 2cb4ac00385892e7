#pragma once

#include "model/field_set.h"

namespace ringcore {

// The field set as the program runs it: every field at the default of the field map,
// both buttons disabled, and RecomputeCore installed as its one Change handler. The
// program, the tests, the fuzzers and the benchmarks all start from this. Neither
// copied nor moved: the installed handler refers to this field set.
class Engine {
 public:
  Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  FieldSet& Fields() { return m_fields; }
  const FieldSet& Fields() const { return m_fields; }

 private:
  FieldSet m_fields;
};

}  // namespace ringcore
