// The product API's host of the first request family ("host" or "host:port"):
// by default the local stand-in service's loopback address "127.0.0.1:8317",
// overridable by the environment variable RUXI_API_HOST and, at run time, by the
// host program and tests. The request URL base and the reachability monitor both use it.
#pragma once

#include <string>

std::string kWS_URLString_Host();
// An empty host restores the build's (or the environment's) host.
void setWSURLStringHost(const std::string& host);
