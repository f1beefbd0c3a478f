// protoc plugin writing the record row types: protoc --orm_out=<dir> ...
#include <google/protobuf/compiler/plugin.h>

#include "tools/protoc-gen-orm/orm_generator.h"

int main(int argc, char* argv[]) {
  brovin::ormgen::OrmGenerator generator;
  return google::protobuf::compiler::PluginMain(argc, argv, &generator);
}
