/*
 * Describes a tool's arguments as JSON and checks actual arguments against the same ObjectSchema,
 * so both follow one declaration. The check gathers messages instead of stopping at the first, and
 * an empty list means the arguments fit.
 */
#include "bridge/tool_schema.h"

#include <algorithm>

namespace veltra {

nlohmann::ordered_json toJson(const ObjectSchema& schema) {
  nlohmann::ordered_json properties = nlohmann::ordered_json::object();
  for (const auto& field : schema.properties) {
    nlohmann::ordered_json entry;
    entry["type"] = field.type;
    // The optional keys are left out when they say nothing: no enum for a free value, no nullable
    // for a field that refuses null.
    if (!field.enumValues.empty()) entry["enum"] = field.enumValues;
    if (field.nullable) entry["nullable"] = true;
    entry["description"] = field.description;
    properties[field.name] = std::move(entry);
  }
  nlohmann::ordered_json json;
  json["type"] = "object";
  json["properties"] = std::move(properties);
  if (!schema.required.empty()) json["required"] = schema.required;
  return json;
}

namespace {

bool hasType(const nlohmann::json& value, const std::string& type) {
  if (type == "string") return value.is_string();
  if (type == "number") return value.is_number();
  if (type == "boolean") return value.is_boolean();
  // An array passes as an object as well; an unknown type name below matches no value.
  if (type == "object") return value.is_object() || value.is_array();
  return false;
}

std::string joined(const std::vector<std::string>& values) {
  std::string text;
  for (const auto& value : values) {
    if (!text.empty()) text += ", ";
    text += value;
  }
  return text;
}

}  // namespace

std::vector<std::string> validateToolArgs(const ObjectSchema& schema, const nlohmann::json& args) {
  if (!args.is_object()) return {"arguments must be an object"};
  std::vector<std::string> messages;
  for (const auto& name : schema.required) {
    const auto it = args.find(name);
    // A null counts as absent here, even for a nullable field. If the field is not nullable, the
    // loop below adds a second message for the same null.
    if (it == args.end() || it->is_null()) messages.push_back("missing required field: " + name);
  }
  for (const auto& field : schema.properties) {
    const auto it = args.find(field.name);
    if (it == args.end()) continue;
    if (it->is_null()) {
      if (!field.nullable) messages.push_back("field " + field.name + " must not be null");
      continue;
    }
    if (!hasType(*it, field.type)) {
      messages.push_back("field " + field.name + " must be a " + field.type);
      // A value of the wrong type gets this one message and skips the enum test.
      continue;
    }
    if (!field.enumValues.empty() && it->is_string() &&
        std::find(field.enumValues.begin(), field.enumValues.end(),
                  it->get_ref<const std::string&>()) == field.enumValues.end()) {
      messages.push_back("field " + field.name + " must be one of: " + joined(field.enumValues));
    }
  }
  return messages;
}

}  // namespace veltra
