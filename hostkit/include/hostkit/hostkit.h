// Everything hostkit offers, in one include.
#pragma once

#include <hostkit/command_result.h>
#include <hostkit/frame.h>
#include <hostkit/host.h>
#include <hostkit/host_faults.h>
#include <hostkit/host_ledger.h>
#include <hostkit/library.h>
#include <hostkit/library_file.h>
#include <hostkit/param_model.h>
#include <hostkit/param_text.h>
#include <hostkit/param_values.h>
#include <hostkit/pixel_format.h>
#include <hostkit/property_list.h>
