// The product API's host of the first request family ("host" or "host:port"):
// fixed per build, overridable by the environment variable RUXI_API_HOST
// (development against the local service) and, at run time, by the host program
// and tests. The request URL base and the reachability monitor both use it.
#pragma once

#include <string>

std::string kWS_URLString_Host();
// An empty host restores the build's (or the environment's) host.
void setWSURLStringHost(const std::string& host);
