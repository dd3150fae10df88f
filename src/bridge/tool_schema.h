#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace veltra {

// One declared argument of a tool.
struct FieldSchema {
  std::string name;
  std::string type = "string";  // a JSON type name: string, number, boolean, object
  std::vector<std::string> enumValues;  // allowed values; empty = any
  bool nullable = false;
  std::string description;
};

// The argument object of a tool: fields in declaration order.
struct ObjectSchema {
  std::vector<FieldSchema> properties;
  std::vector<std::string> required;
};

// `{"type":"object","properties":{...},"required":[...]}` with keys in that
// order; `required` only when a field is compulsory. Field keys: type, enum
// or nullable, description.
nlohmann::ordered_json toJson(const ObjectSchema& schema);

// Messages for every way `args` breaks the schema, in a fixed order: not an
// object; then each required field absent or null; then each present field
// that is null when not nullable, of the wrong type, or outside its enum.
// Undeclared fields are ignored.
std::vector<std::string> validateToolArgs(const ObjectSchema& schema, const nlohmann::json& args);

}  // namespace veltra
