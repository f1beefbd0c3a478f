# cmake -DBINARY=<executable> -DRECORD_LIST=<record_list program> -P check_record_code.cmake
#
# Fails when the executable does not carry the row code of every record of the
# record table (ToORM and ToPB of each record) or the list filter of every
# record that has one (the table's filter entry and the filter itself).
# RECORD_LIST prints the records, from the record table of a program that
# links the row library: "<C++ type> <1 when it has a list filter>".
execute_process(COMMAND ${RECORD_LIST} OUTPUT_VARIABLE records RESULT_VARIABLE rc)
if(NOT rc EQUAL 0 OR records STREQUAL "")
  message(FATAL_ERROR "${RECORD_LIST} failed or listed no record")
endif()
execute_process(COMMAND nm -C --defined-only ${BINARY} OUTPUT_VARIABLE symbols RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "nm failed on ${BINARY}")
endif()

set(missing)
set(row_types 0)
set(filter_records 0)
string(REPLACE "\n" ";" lines "${records}")
foreach(line IN LISTS lines)
  if(line STREQUAL "")
    continue()
  endif()
  separate_arguments(fields UNIX_COMMAND "${line}")
  list(GET fields 0 type)
  list(GET fields 1 has_filter)
  set(wanted "ToORM(${type} const&" "ToPB(${type}ORM const&")
  if(has_filter)
    list(APPEND wanted "brovin::orm::internal::ErasedBeforeList<${type}>(")
    math(EXPR filter_records "${filter_records} + 1")
  endif()
  foreach(symbol IN LISTS wanted)
    string(FIND "${symbols}" "${symbol}" at)
    if(at EQUAL -1)
      list(APPEND missing "${symbol}")
    endif()
  endforeach()
  math(EXPR row_types "${row_types} + 1")
endforeach()

# The filters themselves: one per record that has one.
string(REGEX MATCHALL "brovin::records::BeforeList[A-Za-z0-9_]+\\(" filters "${symbols}")
list(REMOVE_DUPLICATES filters)
list(LENGTH filters filter_count)
if(NOT filter_count EQUAL filter_records)
  list(APPEND missing "${filter_records} list filters (brovin::records::BeforeList*), found ${filter_count}")
endif()

if(missing)
  list(JOIN missing "\n  " text)
  message(FATAL_ERROR "${BINARY} does not carry:\n  ${text}")
endif()
message(STATUS "${BINARY} carries the row code of ${row_types} records and ${filter_records} list filters")
