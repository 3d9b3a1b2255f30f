/*
 * Defines a read-only view of an advertising identifier status and the plain record that
 * implements it. The record's fields are also its JSON form, while users of the service see it
 * through a shared pointer to const, so one answer can go to several waiting callers.
 */
#pragma once

#include <memory>
#include <string>

#include "framework/json/json_record.h"

namespace Quorvex::Advertisements {

// What the device says about its advertising identifier.
class IAdvertisingIdentifierStatus {
 public:
  virtual ~IAdvertisingIdentifierStatus() = default;
  // Returns a reference into the status, valid only while the status object lives.
  virtual const std::string& AdvertisingIdentifier() const = 0;
  // Empty when there is none.
  virtual const std::string& ErrorMessage() const = 0;
  // Independent of the error text: the Android provider reports true even when it passes an error
  // message along.
  virtual bool IsSupported() const = 0;
};

// The value record of a status.
struct AdvertisingIdentifierStatus : IAdvertisingIdentifierStatus {
  // Starts as unsupported with both texts empty.
  AdvertisingIdentifierStatus() = default;
  AdvertisingIdentifierStatus(std::string identifier, std::string error, bool supported)
      : advertisingIdentifier(std::move(identifier)),
        errorMessage(std::move(error)),
        isSupported(supported) {}

  std::string advertisingIdentifier;
  std::string errorMessage;
  bool isSupported = false;

  const std::string& AdvertisingIdentifier() const override { return advertisingIdentifier; }
  const std::string& ErrorMessage() const override { return errorMessage; }
  bool IsSupported() const override { return isSupported; }

  QUORVEX_JSON_RECORD(AdvertisingIdentifierStatus,
                      Field("advertisingIdentifier", &AdvertisingIdentifierStatus::advertisingIdentifier),
                      Field("errorMessage", &AdvertisingIdentifierStatus::errorMessage),
                      Field("isSupported", &AdvertisingIdentifierStatus::isSupported))
};

using AdvertisingIdentifierStatusPtr = std::shared_ptr<const IAdvertisingIdentifierStatus>;

}  // namespace Quorvex::Advertisements
