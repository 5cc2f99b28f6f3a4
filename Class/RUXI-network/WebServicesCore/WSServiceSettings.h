// Settings of the service beside its API host (WSURLStringHost.h): the URL
// scheme of the API host and of its token endpoint, the product's web domain
// and the internal-network API host (the two domains of the session cookie
// "p"), the media and static hosts of the built-in links, and the OAuth
// client's id and secret that every token request sends.
//
// Each value is, in order: what the program set at run time (tests, the host
// program), else an environment variable (RUXI_API_SCHEME, RUXI_WEB_DOMAIN,
// RUXI_INNER_API_HOST, RUXI_MEDIA_HOST, RUXI_STATIC_HOST, RUXI_STATIC_SCHEME, RUXI_OAUTH_CLIENT_ID,
// RUXI_OAUTH_CLIENT_SECRET), else the build's value. The build's hosts name no
// real service: they lie under the reserved ".example" domain (RFC 2606). The scheme is "http" or "https" (anything else reads as
// "http"); with "https" the second family and the token requests trust the
// bundled certificate "ca.der" as an added anchor, with the host name checked.
//
// The client secret is a secret: nothing logs it (LOG masks "client_secret").
//
// Threading: any thread.
#pragma once

#include <string>

namespace net {
class HTTPCookie;
}

std::string kWS_URLString_Scheme();
// An empty value restores the environment's (or the build's) value; so for all setters.
void setWSURLStringScheme(const std::string& scheme);
// "<scheme>://<API host>".
std::string kWS_URLString_Origin();

std::string kWS_WebDomain();
void setWSWebDomain(const std::string& domain);
std::string kWS_InnerNetHost();
void setWSInnerNetHost(const std::string& host);

// Hosts of the built-in media and static links ("media.ruxi.example", "static.ruxi.example").
std::string kWS_MediaHost();
void setWSMediaHost(const std::string& host);
std::string kWS_StaticHost();
void setWSStaticHost(const std::string& host);
// "<scheme>://<static host>": the scheme is "https" unless set to "http" (a
// static host on plain HTTP, as the local service is reached).
std::string kWS_StaticOrigin();
void setWSStaticScheme(const std::string& scheme);

std::string kWS_OAuthClientId();
void setWSOAuthClientId(const std::string& clientId);
std::string kWS_OAuthClientSecret();
void setWSOAuthClientSecret(const std::string& secret);

// The signed-in session's cookie: "p" of the API host, the internal-network API
// host or the web domain (a leading "." of its domain ignored). Whatever else
// clears cookies of a host leaves these to the login manager.
bool isWSSessionCookie(const net::HTTPCookie& cookie);
