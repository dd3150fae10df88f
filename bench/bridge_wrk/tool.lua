-- wrk script: POST one assistant tool call per request to the bridge.
--   TOOL       tool name (list_projects, search, create_task, ...)
--   ARGS       JSON object of arguments (default {})
--   TOKEN      the bridge's bearer token
--   PROJECTS   file with one project id a line; create_task then spreads its
--              calls over these projects, so no single document keeps growing
local tool = os.getenv("TOOL") or "list_projects"
local args = os.getenv("ARGS") or ""
if args == "" then args = "{}" end
local projects = {}

local projectFile = os.getenv("PROJECTS")
if projectFile then
  for line in io.lines(projectFile) do
    if #line > 0 then projects[#projects + 1] = line end
  end
end

wrk.method = "POST"
wrk.headers["Authorization"] = "Bearer " .. (os.getenv("TOKEN") or "")
wrk.headers["Content-Type"] = "application/json"

local counter = 0
local failures = 0

function setup(thread)
  thread:set("offset", math.random(1, 1000000))
end

function request()
  counter = counter + 1
  local body
  if #projects > 0 then
    local id = projects[((offset or 0) + counter) % #projects + 1]
    body = string.format('{"name":"%s","args":{"projectId":"%s","text":"Load test task %d"}}', tool, id, counter)
  else
    body = string.format('{"name":"%s","args":%s}', tool, args)
  end
  return wrk.format(nil, nil, nil, body)
end

function response(status, headers, body)
  if status ~= 200 or not string.find(body, '"ok":true', 1, true) then
    failures = failures + 1
    if failures <= 3 then io.stderr:write("unexpected reply ", status, ": ", string.sub(body, 1, 200), "\n") end
  end
end
