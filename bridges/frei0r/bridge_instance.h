// One frei0r instance: its frame size, its parameter values on both sides of the mapping, and
// the effect it renders with.
#pragma once

#include <hostkit/param_values.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "bridge_param.h"
#include "effect_session.h"

namespace lumacurve::frei0r {

struct BridgeInstance {
  std::shared_ptr<const EffectSession> session;  // null: frames pass through
  const BridgeParamTable* params = nullptr;      // the module's table, never null
  int32_t width = 0;
  int32_t height = 0;
  // Hosts may set values on one thread while another renders; the lock covers the two vectors.
  mutable std::mutex mutex;
  std::vector<double> frei0rValues;   // per frei0r parameter: the unit value, or a popup's number
  hostkit::ParamValues effectValues;  // in the effect's units, by effect index
  std::atomic<bool> renderFailureReported{false};
};

// Refuses, before any memory is taken, a frame size the module cannot render: zero either way,
// more pixels than hostkit::MaxFramePixels(), or a side too long for the effect's 32-bit row
// pitch. Throws std::invalid_argument or std::length_error naming the size (and the limit, or
// the variable that holds a malformed one).
void CheckInstanceSize(unsigned width, unsigned height);

// A new instance at the effect's defaults; throws as CheckInstanceSize does.
std::unique_ptr<BridgeInstance> MakeBridgeInstance(std::shared_ptr<const EffectSession> session,
                                                   const BridgeParamTable& params, unsigned width,
                                                   unsigned height);

// f0r_set_param_value: value points at an f0r_param_bool, f0r_param_double or f0r_param_string
// as the parameter's type says. NaN, a null text, an unknown choice and an unknown index leave
// everything as it was; other numbers are held to 0..1.
void SetBridgeParam(BridgeInstance& instance, int index, const void* value);

// f0r_get_param_value: the value in effect, in frei0r terms; a popup answers its choice text,
// which stays valid as long as the module is loaded.
void GetBridgeParam(const BridgeInstance& instance, int index, void* value);

}  // namespace lumacurve::frei0r
