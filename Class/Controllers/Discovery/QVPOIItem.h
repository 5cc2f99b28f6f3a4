// QVPOIItem: a place (name, address, coordinates, distance). The reals read
// numbers, or text by its leading number; the distance is kept as the service
// sends it.
#pragma once

#include <optional>
#include <string>

#include "Class/RUXI-Common/Items/QVRawItem.h"
#include "Platform/Foundation/ClassRegistry.h"

class QVPOIItem : public QVRawItem {
 public:
  RUXI_CLASS(QVPOIItem, QVRawItem)

  // Reads "name", "address", "latitude", "longitude", "distance" from a
  // dictionary; anything else leaves an empty place.
  void initWithDict(const fnd::Value& dict) override;
  // "id", "name" and "address" when the place has them (a queued post's place
  // has neither id nor address), and the three reals as numbers.
  fnd::Dictionary rawDictionary() const override;
  // Takes the name, address, coordinates and distance of another place; the id stays.
  void copyValuesFromItem(const QVPOIItem& other);

  const std::optional<std::string>& name() const { return name_; }
  void setName(std::optional<std::string> v) { name_ = std::move(v); }
  const std::optional<std::string>& address() const { return address_; }
  void setAddress(std::optional<std::string> v) { address_ = std::move(v); }
  double latitude() const { return latitude_; }
  void setLatitude(double v) { latitude_ = v; }
  double longitude() const { return longitude_; }
  void setLongitude(double v) { longitude_ = v; }
  double distance() const { return distance_; }
  void setDistance(double v) { distance_ = v; }

 private:
  std::optional<std::string> name_;
  std::optional<std::string> address_;
  double latitude_ = 0;
  double longitude_ = 0;
  double distance_ = 0;
};
